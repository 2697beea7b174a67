// The simulation state that a reset, a jump replay and a jump clear, as tables.
//
// Each table lists one group of state entries with the kind and value it is cleared to, and
// marks which of the three clears take each entry. ClearState walks a table in its order.
// The container keeps entries in the order they were first written, and saved scenes and dumps
// show that order, so a table's order is the first-write order of a fresh container: an entry
// goes where the clears that take it have always written it. The kinds are kept as they have
// always been stored (the jolt offsets as a Float 0.0 at a reset, for one), since saved tags
// carry them.
#pragma once

#include <cstdint>
#include <span>

#include "hostsdk/c4d.h"
#include "tag/StateIds.h"

namespace engine {

enum class StateKind : std::uint8_t { FLOAT, VECTOR };

// Which clears take an entry.
enum StateClear : std::uint8_t {
  CLEAR_RESET = 1,   // SetToFrameZero, both forms
  CLEAR_REPLAY = 2,  // RecalculateNoises, before it replays
  CLEAR_JUMP = 4,    // the dispatcher, at a jump, before the replay
};

struct StateEntry {
  Int32 id;
  StateKind kind;
  Float value;  // a VECTOR entry is cleared to (value, value, value)
  std::uint8_t clears;
};

// The noise clocks: cleared by a full reset and by the replay before it runs them again.
inline constexpr StateEntry kNoiseClocks[] = {
    {SHAKE_TIME, StateKind::FLOAT, 0.0, CLEAR_RESET | CLEAR_REPLAY},
    {FOCUS_DRIFT_TIME, StateKind::FLOAT, 0.0, CLEAR_RESET | CLEAR_REPLAY},
    {ZOOM_DRIFT_TIME, StateKind::FLOAT, 0.0, CLEAR_RESET | CLEAR_REPLAY},
    {JOLT_TIME, StateKind::FLOAT, 0.0, CLEAR_RESET | CLEAR_REPLAY},
};

// Springs, follows, the jolt state and the last frame.
inline constexpr std::uint8_t kAll = CLEAR_RESET | CLEAR_REPLAY | CLEAR_JUMP;
inline constexpr std::uint8_t kResetReplay = CLEAR_RESET | CLEAR_REPLAY;
inline constexpr StateEntry kMotionState[] = {
    {JOLT_POS_OFFSET, StateKind::FLOAT, 0.0, CLEAR_RESET},
    {JOLT_ROT_OFFSET, StateKind::FLOAT, 0.0, CLEAR_RESET},
    {JOLT_ROT_PREV_AMOUNT, StateKind::FLOAT, 0.0, CLEAR_JUMP},
    {JOLT_ROT_AMOUNT, StateKind::FLOAT, 0.0, CLEAR_JUMP},
    {JOLT_POS_TARGET, StateKind::FLOAT, 0.0, kAll},
    {JOLT_ROT_TARGET, StateKind::FLOAT, 0.0, kAll},
    {JOLT_POS_PREV_AMOUNT, StateKind::FLOAT, 0.0, CLEAR_JUMP},
    {JOLT_POS_AMOUNT, StateKind::FLOAT, 0.0, CLEAR_JUMP},
    {LAST_FRAME, StateKind::FLOAT, -1.0, kResetReplay},  // no frame stepped yet
    {JOLT_ROT_OFFSET_CURRENT, StateKind::VECTOR, 0.0, CLEAR_RESET},
    {POS_ENERGY, StateKind::VECTOR, 0.0, kResetReplay},
    {ROT_ENERGY, StateKind::VECTOR, 0.0, kResetReplay},
    {POS_SHAKE_ENERGY, StateKind::VECTOR, 0.0, kResetReplay},
    {ROT_SHAKE_ENERGY, StateKind::VECTOR, 0.0, kResetReplay},
    {ROT_SHAKE_CURRENT, StateKind::VECTOR, 0.0, kResetReplay},
    {POS_SHAKE_CURRENT, StateKind::VECTOR, 0.0, kResetReplay},
    {ZOOM_ENERGY, StateKind::FLOAT, 0.0, kResetReplay},
    {FOCUS_ENERGY, StateKind::FLOAT, 0.0, kResetReplay},
    {POS_CURRENT, StateKind::VECTOR, 0.0, kResetReplay},
    {ROT_CURRENT, StateKind::VECTOR, 0.0, kResetReplay},
    {ZOOM_CURRENT, StateKind::FLOAT, 0.0, kResetReplay},
    {FOCUS_CURRENT, StateKind::FLOAT, 0.0, kResetReplay},
    {JOLT_ROT_OFFSET_ENERGY, StateKind::VECTOR, 0.0, kAll},
    {FOCUS_DRIFT_CURRENT, StateKind::FLOAT, 0.0, CLEAR_RESET},
    {ZOOM_DRIFT_ENERGY, StateKind::FLOAT, 0.0, CLEAR_RESET},
    {JOLT_ROT_AMOUNT_ENERGY, StateKind::FLOAT, 0.0, kAll},
    {JOLT_POS_AMOUNT_ENERGY, StateKind::FLOAT, 0.0, kAll},
    // Last: a fresh container first gets it from the first step, not from a reset.
    {JOLT_POS_OFFSET_SMOOTHED, StateKind::VECTOR, 0.0, CLEAR_RESET},
};

// The jolt amounts put at rest once the camera stands on the input camera (reset and replay).
inline constexpr StateEntry kJoltAmounts[] = {
    {JOLT_POS_AMOUNT, StateKind::FLOAT, 0.0, kResetReplay},
    {JOLT_ROT_AMOUNT, StateKind::FLOAT, 0.0, kResetReplay},
    {JOLT_POS_PREV_AMOUNT, StateKind::FLOAT, 0.0, CLEAR_RESET},
    {JOLT_ROT_PREV_AMOUNT, StateKind::FLOAT, 0.0, kResetReplay},
};

// Writes every entry of `group` that `clear` takes, in the table's order.
inline void ClearState(BaseContainer& data, std::span<const StateEntry> group, StateClear clear) {
  for (const StateEntry& e : group) {
    if ((e.clears & clear) == 0) continue;
    if (e.kind == StateKind::VECTOR) {
      data.SetVector(e.id, Vector(e.value, e.value, e.value));
    } else {
      data.SetFloat(e.id, e.value);
    }
  }
}

}  // namespace engine
