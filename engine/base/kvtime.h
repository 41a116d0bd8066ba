// The engine's clock: wall-clock time for time-limited renders and a frame clock for animation, whose movement per
// frame follows the mean of the last 128 frames unless the pace changes for good.
#pragma once

#include "base/kvapi.h"

class KV_API KvTime {
 public:
  enum { FRAMES = 128 };

  static void Start();
  static void Step();
  static float GetCurrentTime();
  static float GetPreviousTime();
  static float GetHardFrameTime();
  static float GetSoftFrameTime();
  static float GetFrameTime();
  static float GetHardFrameDistance(float speed);
  static float GetSoftFrameDistance(float speed);
  static float GetFrameDistance(float speed);
  static float GetAvgFrameTime();
  static float GetFrequency();
  // Seconds of the monotonic clock since the library was loaded.
  static float GetTime();
  static void Wait(float seconds);

  static float _Start;
  static float _Current;
  static float _TCurrent;
  static float _TPrevious;
  static float _TFrame[FRAMES];
  static unsigned _TFramePos;
  static float _TFrameSum;
  static float _TFreq;
};
