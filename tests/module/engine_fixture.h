// A tag object and a data container on a fresh host, for the motion engine's operations.
//
// The engine's operations are jobs over the container they are given, so a test needs no
// document: it fills the state it cares about, runs a step and reads the state back.
#pragma once

#include <gtest/gtest.h>

#include "host/host.h"
#include "module_fixture.h"
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshHost();
    tag_ = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
    ASSERT_NE(tag_, nullptr);
  }
  void TearDown() override {
    BaseData::Destructor(tag_);
    host::Host::Get().Reset();
  }

  // The next n-th spline allocation fails (1 = the next one).
  static void FailSpline(Int32 nth) { host::Host::Get().faults.Arm(hostsdk::FaultKind::SPLINE, nth); }

  VorbinCamClass& tag() { return *tag_; }

  BaseContainer data_;

 private:
  VorbinCamClass* tag_ = nullptr;
};
