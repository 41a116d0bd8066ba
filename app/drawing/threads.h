#pragma once

#include <exception>
#include <thread>
#include <vector>

// f(t) for t from 0 to count - 1, each on a thread of its own: f(0) on this thread, and after it, on this thread
// too, each t whose thread could not be had.
template <class F>
void onThreads(int count, F f)
{
    std::vector<std::thread> helpers;
    std::vector<int> here{0};
    for (int t = 1; t < count; ++t) {
        try {
            helpers.emplace_back(f, t);
        } catch (const std::exception&) {
            here.push_back(t);
        }
    }
    for (const int t : here) f(t);
    for (std::thread& t : helpers) t.join();
}
