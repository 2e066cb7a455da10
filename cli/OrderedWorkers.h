#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

/**
    Measures items on `jobs` threads and hands the results over in item order.

    Workers run at most `2 x jobs` items ahead of the one taken next, so memory
    stays bounded however many items there are. `take` must be called for every
    index in order; the destructor waits for the workers.

    [the taking thread] `take`; the work runs on the workers.
*/
template <typename Result>
class OrderedWorkers
{
public:
    OrderedWorkers (size_t numItems, size_t jobs, std::function<Result (size_t)> workToDo)
        : total (numItems), window (2 * std::max<size_t> (1, jobs)), work (std::move (workToDo))
    {
        for (size_t w = 0; w < std::max<size_t> (1, jobs); ++w)
            threads.emplace_back ([this] { run(); });
    }

    ~OrderedWorkers()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        changed.notify_all();

        for (auto& thread : threads)
            thread.join();
    }

    /** Waits for the result of item `index` (the next in order) and returns it;
        while waiting, calls `whileWaiting` every `tickMs`. */
    Result take (size_t index, const std::function<void()>& whileWaiting, int tickMs = 250)
    {
        std::unique_lock<std::mutex> lock (mutex);

        while (! changed.wait_for (lock, std::chrono::milliseconds (tickMs), [&] { return finished.count (index) > 0; }))
        {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }

        auto result = std::move (finished[index]);
        finished.erase (index);
        nextToTake = index + 1;
        lock.unlock();
        changed.notify_all();
        return result;
    }

private:
    void run()
    {
        for (;;)
        {
            size_t index;
            {
                std::unique_lock<std::mutex> lock (mutex);
                changed.wait (lock, [&] { return stopping || nextToStart >= total || nextToStart < nextToTake + window; });

                if (stopping || nextToStart >= total)
                    return;

                index = nextToStart++;
            }

            auto result = work (index);
            {
                const std::lock_guard<std::mutex> lock (mutex);
                finished.emplace (index, std::move (result));
            }
            changed.notify_all();
        }
    }

    const size_t total, window;
    std::function<Result (size_t)> work;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<size_t, Result> finished;
    size_t nextToStart = 0, nextToTake = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};
