// Plug-in and parameter ids of the test module (shared with the tests that drive it).
#pragma once

#include "hostsdk/core.h"

constexpr Int32 TESTTAG_ID = 1000001;      // the expression tag "TestTag"
constexpr Int32 TESTCOMMAND_ID = 1000002;  // the command "TestCommand"

constexpr Int32 TESTTAG_STEP = 1000;   // Float: moved along x per evaluation (default 1.0)
constexpr Int32 TESTTAG_FRAME = 1001;  // Int32: frame of the last evaluation (-1 before the first)
constexpr Int32 TESTTAG_COUNT = 1002;  // Int32: evaluations so far

// "TestPanel": a tag that only shows an interface, one entry of every kind, for vchost's printing.
constexpr Int32 TESTPANEL_ID = 1000003;
constexpr Int32 PANEL_TAB_LOOK = 2000;     // tab "Look"
constexpr Int32 PANEL_SHAKE = 2001;        // Bool, default on; off greys Amount and Reset
constexpr Int32 PANEL_AMOUNT = 2002;       // Float, percent, default 0.5, from 0 to 1
constexpr Int32 PANEL_ANGLE = 2003;        // Float, degrees, default pi/4
constexpr Int32 PANEL_INTERVAL = 2004;     // time, frames, default 12 frames at 30 fps
constexpr Int32 PANEL_MODE = 2005;         // Int32 menu: 0 "Calm", 1 "Wild", a separator, 2 "Custom"
constexpr Int32 PANEL_MODE_LINE = 9;       // the Mode menu's separator (an entry without text)
constexpr Int32 PANEL_TARGET = 2006;       // link
constexpr Int32 PANEL_RESET = 2007;        // button: Amount back to 0.5, Mode to "Custom"
constexpr Int32 PANEL_LINE = 2008;         // separator
constexpr Int32 PANEL_DELAY = 2009;        // Float in frames, default 6
constexpr Int32 PANEL_TAB_MORE = 2010;     // tab "More"
constexpr Int32 PANEL_INNER = 2011;        // group "Inner" in "More"
constexpr Int32 PANEL_LABEL = 2012;        // String, default "hello"
constexpr Int32 PANEL_OFFSET = 2013;       // Vector
constexpr Int32 PANEL_TAB_PRESETS = 2020;  // tab "Presets"
constexpr Int32 PANEL_CATEGORY = 2021;     // Int32 menu "Category": 0 "Calm ones", 1 "Wild ones"
constexpr Int32 PANEL_PRESET = 2022;       // Int32 menu "Preset" of the category; 99 "Custom"
constexpr Int32 PANEL_APPLIED = 2023;      // Int32, no entry: the preset last applied (-1 none)
constexpr Int32 PANEL_PRESET_CUSTOM = 99;
constexpr Int32 PANEL_LAST_CATEGORY = 2024;  // Int32, no entry: the category the Preset menu lists
