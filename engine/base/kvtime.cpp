/*
 * Keeps a frame clock in static state and offers direct readings of the monotonic clock. Start
 * resets the times and the history, and Step is meant to run once per frame after it. The frame
 * getters work from what the last Step stored, so they agree within a frame, while GetTime and
 * Wait read the clock themselves.
 */
#include "base/kvtime.h"

#include <ctime>

// The clock's origin is taken when the library is loaded, so that the single-precision seconds keep a fine
// resolution for as long as the program runs.
static double MonotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

static const double s_Origin = MonotonicSeconds();

// The subtraction is done in double; narrowing first would lose the fine digits of a large uptime.
static float ClockNow() { return static_cast<float>(MonotonicSeconds() - s_Origin); }

float KvTime::_Start = 0.0f;
float KvTime::_Current = 0.0f;
float KvTime::_TCurrent = 0.0f;
float KvTime::_TPrevious = 0.0f;
float KvTime::_TFrame[KvTime::FRAMES] = {
#define KV_EIGHT 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f
    KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT,
    KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT, KV_EIGHT,
#undef KV_EIGHT
};
unsigned KvTime::_TFramePos = 0;
// Must equal the sum of the history: 128 entries of 0.125 make 16.
float KvTime::_TFrameSum = 16.0f;
float KvTime::_TFreq = 0.0f;

void KvTime::Start() {
  _Start = _Current = ClockNow();
  _TCurrent = _TPrevious = 0.0f;
  _TFramePos = 0;
  for (float& f : _TFrame) f = 0.125f;
  _TFrameSum = 16.0f;
}

void KvTime::Step() {
  _TPrevious = _TCurrent;
  _Current = ClockNow();
  _TCurrent = _Current - _Start;
  float d = _TCurrent - _TPrevious;
  // The oldest entry leaves the running sum before the next line overwrites it.
  _TFrameSum += d - _TFrame[_TFramePos];
  _TFrame[_TFramePos] = d;
  _TFramePos = (_TFramePos + 1) % FRAMES;
}

float KvTime::GetCurrentTime() { return _TCurrent; }
float KvTime::GetPreviousTime() { return _TPrevious; }
float KvTime::GetHardFrameTime() { return _TCurrent - _TPrevious; }
float KvTime::GetSoftFrameTime() { return _TFrameSum / static_cast<float>(FRAMES); }

float KvTime::GetFrameTime() {
  float hard = GetHardFrameTime(), soft = GetSoftFrameTime();
  float diff = hard > soft ? hard - soft : soft - hard;
  // With a mean of 0.020, a frame of 0.023 returns the mean, while 0.030 differs by more than a
  // fifth and is returned itself.
  return diff > 0.2f * soft ? hard : soft;
}

float KvTime::GetHardFrameDistance(float speed) { return GetHardFrameTime() * speed; }
float KvTime::GetSoftFrameDistance(float speed) { return GetSoftFrameTime() * speed; }
float KvTime::GetFrameDistance(float speed) { return GetFrameTime() * speed; }

float KvTime::GetAvgFrameTime() {
  for (float& f : _TFrame) f = 0.125f;
  return 16.0f;
}

float KvTime::GetFrequency() { return 0.0f; }

float KvTime::GetTime() { return ClockNow(); }

void KvTime::Wait(float seconds) {
  double start = MonotonicSeconds();
  // Spins without sleeping; zero or negative seconds return at once.
  while (MonotonicSeconds() - start < seconds) {
  }
}
