// Hidden entries of the tag's data container that the motion engine keeps its state in.
//
// None has a description entry; the host saves, loads and copies them with the tag.
// Overshoot blocks are runs of entries at a base ID plus a member offset.
#pragma once

#include "hostsdk/core.h"

// Springs and follows.
constexpr Int32 POS_ENERGY = 5000;
constexpr Int32 POS_CURRENT = 5001;
constexpr Int32 ROT_ENERGY = 5002;
constexpr Int32 ROT_CURRENT = 5003;
constexpr Int32 POS_SHAKE_ENERGY = 5004;
constexpr Int32 POS_SHAKE_CURRENT = 5005;
constexpr Int32 ROT_SHAKE_ENERGY = 5006;
constexpr Int32 ROT_SHAKE_CURRENT = 5007;
constexpr Int32 ZOOM_ENERGY = 5008;
constexpr Int32 ZOOM_CURRENT = 5009;
constexpr Int32 FOCUS_ENERGY = 5013;
constexpr Int32 FOCUS_CURRENT = 5014;
constexpr Int32 FOCUS_DRIFT_ENERGY = 5015;
constexpr Int32 FOCUS_DRIFT_CURRENT = 5016;
constexpr Int32 ZOOM_DRIFT_CURRENT = 10059;
constexpr Int32 ZOOM_DRIFT_ENERGY = 11004;
constexpr Int32 ROT_REFERENCE = 5020;
constexpr Int32 SHAKE_SPRING_BYPASS = 5021;

// Noise clocks and frames.
constexpr Int32 LAST_FRAME = 10044;
constexpr Int32 CLOCK_STEP = 20000;
constexpr Int32 SHAKE_TIME = 10051;
constexpr Int32 FOCUS_DRIFT_TIME = 10052;
constexpr Int32 ZOOM_DRIFT_TIME = 10053;
constexpr Int32 JOLT_TIME = 10054;
constexpr Int32 START_FRAME = 1040796;

// Jolts.
constexpr Int32 JOLT_ROT_AMOUNT_ENERGY = 10025;
constexpr Int32 JOLT_POS_AMOUNT_ENERGY = 10026;
constexpr Int32 JOLT_ROT_PREV_AMOUNT = 10042;
constexpr Int32 JOLT_POS_PREV_AMOUNT = 10043;
constexpr Int32 JOLT_POS_TARGET = 10045;
constexpr Int32 JOLT_ROT_TARGET = 10046;
constexpr Int32 JOLT_POS_AMOUNT = 10047;
constexpr Int32 JOLT_ROT_AMOUNT = 10048;
constexpr Int32 JOLT_ROT_OFFSET = 10060;  // output of a step, HPB radians
constexpr Int32 JOLT_POS_OFFSET = 10061;  // output of a step
constexpr Int32 JOLT_ROT_OFFSET_ENERGY = 11000;
constexpr Int32 JOLT_ROT_OFFSET_CURRENT = 20002;
constexpr Int32 JOLT_POS_OFFSET_SMOOTHED = 20003;

// Overshoot blocks: base IDs.
constexpr Int32 ROT_OVERSHOOT_BLOCK = 30002;
constexpr Int32 POS_OVERSHOOT_BLOCK = 30022;
constexpr Int32 TARGET_OVERSHOOT_BLOCK = 30042;  // look-at rotation, bank held at 0
constexpr Int32 ZOOM_OVERSHOOT_BLOCK = 30062;    // value in x
constexpr Int32 FOCUS_OVERSHOOT_BLOCK = 30102;   // value in x

// Overshoot block members: offsets from the base (base + 0 and base + 3 are no members).
constexpr Int32 OVERSHOOT_CURRENT = 1;         // Vector: the follower's output of the last step
constexpr Int32 OVERSHOOT_LAST_TARGET = 2;     // Vector: the last target (angles: unwrapped)
constexpr Int32 OVERSHOOT_BOOST = 4;           // Float: added to both gains
constexpr Int32 OVERSHOOT_PULL_RAMP = 5;       // Float: grows while the target is still
constexpr Int32 OVERSHOOT_KEEP_RAMP = 6;       // Float: grows while the target is still
constexpr Int32 OVERSHOOT_MOVING = 7;          // Bool
constexpr Int32 OVERSHOOT_VELOCITY = 8;        // Vector (a reset stores the Float 0.0, read as the zero vector)
constexpr Int32 OVERSHOOT_LAST_MOVE = 9;       // Float: the raw movement the last step decided from
constexpr Int32 OVERSHOOT_IMPULSE = 10;        // Float: only ever set to 0
constexpr Int32 OVERSHOOT_INPUT_CURRENT = 11;  // Vector: the input's own spring, current (angles: unwrapped)
constexpr Int32 OVERSHOOT_INPUT_ENERGY = 12;   // Vector: the input's own spring, energy
constexpr Int32 OVERSHOOT_INPUT_MOVE = 13;     // Float: the input's own spring, its movement in the last step

// Kinds of overshoot block, as the reset takes them.
constexpr Int32 BLOCK_KIND_ANGLE = 10036;
constexpr Int32 BLOCK_KIND_POSITION = 10037;
constexpr Int32 BLOCK_KIND_SCALAR = 10038;

// Tag parameters the engine's operations read from the container themselves.
constexpr Int32 INPUT_CAMERA = 6001;         // link: the camera the tag follows
constexpr Int32 JOLT_ROT_INTENSITY = 6144;   // tested as stored by the jolt step
constexpr Int32 JOLT_CUSTOM_TRIGGER = 6181;  // the trigger text
constexpr Int32 ENABLE_TARGET = 6018;        // Bool: the look-at; read by the reset
constexpr Int32 FOCUS_OBJECT = 6057;         // link; the reset moves the camera's own focus object here
constexpr Int32 TARGET_OBJECT = 6068;        // link: the look-at target

// Tag parameters the per-frame step reads and hands to the calculators (types as the host stores
// user edits: reals as Float, toggles as Bool, SEED as Int32, JOLT_INTERVAL as a time).
// Clocks and noise.
constexpr Int32 SEED = 6142;
constexpr Int32 TIME_OFFSET = 6151;  // frames
constexpr Int32 SHAKE_SPEED = 6152;
constexpr Int32 SPEED_VARIATION = 6149;
constexpr Int32 FOCUS_SPEED = 6132;
constexpr Int32 ZOOM_SPEED = 6138;
// Zoom.
constexpr Int32 ENABLE_ZOOM = 6016;
constexpr Int32 ZOOM_DRIFT_SLOW = 6134;
constexpr Int32 ZOOM_DRIFT_MEDIUM = 6135;
constexpr Int32 ZOOM_DRIFT_FAST = 6136;
constexpr Int32 ZOOM_DRIFT_SMOOTH = 6165;
constexpr Int32 ZOOM_SMOOTH = 6162;
constexpr Int32 OVERSHOOT_ZOOM = 6053;
constexpr Int32 OVERSHOOT_ZOOM_FADE = 6054;
// Position.
constexpr Int32 OVERALL_SCALE = 6022;  // the shake and jolts use 0.15 times it
constexpr Int32 INITIAL_POS_SMOOTH = 6155;
constexpr Int32 INITIAL_POS_OVERSHOOT = 6153;
constexpr Int32 POS_OVERSHOOT_FADE = 6154;
constexpr Int32 POSITION_SLOW = 6024;
constexpr Int32 POSITION_MEDIUM = 6025;
constexpr Int32 POSITION_FAST = 6026;
constexpr Int32 SHAKE_SMOOTH = 6158;
constexpr Int32 ENABLE_POS_X = 6010;
constexpr Int32 ENABLE_POS_Y = 6011;
constexpr Int32 ENABLE_POS_Z = 6012;
constexpr Int32 POSITION_INTENSITY = 6020;
constexpr Int32 RATIO_X = 6076;
constexpr Int32 RATIO_Y = 6077;
constexpr Int32 RATIO_Z = 6078;
// Rotation and look-at.
constexpr Int32 TARGET_SMOOTH = 6161;
constexpr Int32 OVERSHOOT_TARGET = 6071;
constexpr Int32 OVERSHOOT_TARGET_FADE = 6072;
constexpr Int32 INITIAL_ROT_SMOOTH = 6156;
constexpr Int32 INITIAL_ROT_OVERSHOOT = 6034;
constexpr Int32 ROT_OVERSHOOT_FADE = 6035;
constexpr Int32 ENABLE_ROT_H = 6013;
constexpr Int32 ENABLE_ROT_P = 6014;
constexpr Int32 ENABLE_ROT_B = 6015;
constexpr Int32 ROTATION_INTENSITY = 6021;
constexpr Int32 RATIO_H = 6100;
constexpr Int32 RATIO_P = 6101;
constexpr Int32 RATIO_B = 6102;
constexpr Int32 ROTATION_SLOW = 6028;  // radians
constexpr Int32 ROTATION_MEDIUM = 6029;
constexpr Int32 ROTATION_FAST = 6030;
// Focus.
constexpr Int32 FOCUS_SMOOTHING = 6064;
constexpr Int32 OVERSHOOT_FOCUS = 6063;
constexpr Int32 OVERSHOOT_FOCUS_FADE = 6163;
constexpr Int32 ENABLE_FOCUS = 6017;
constexpr Int32 FOCUS_DRIFT_SLOW = 6128;
constexpr Int32 FOCUS_DRIFT_MEDIUM = 6129;
constexpr Int32 FOCUS_DRIFT_FAST = 6130;
constexpr Int32 FOCUS_DRIFT_SMOOTH = 6059;
// Jolts.
constexpr Int32 ENABLE_JOLT = 6145;
constexpr Int32 JOLT_POS_INTENSITY = 6037;
constexpr Int32 JOLT_SMOOTH = 6170;
constexpr Int32 JOLT_FALLOFF = 6140;   // per step: 0.1 times it
constexpr Int32 JOLT_INTERVAL = 6038;  // a time; whole frames at the document's rate

// Hidden entries the dispatcher reads besides the simulation state.
constexpr Int32 BAKED = 1005;  // Bool: while set the tag does nothing
