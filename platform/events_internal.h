// Hooks between the event model and the toolkit backend that drives the loop. Not for callers outside platform/.
#pragma once

namespace plat::detail {

using WakeProc = void (*)();
// Called after every post, from any thread: the loop driver schedules a drain of the queue.
extern WakeProc g_wake;

}  // namespace plat::detail
