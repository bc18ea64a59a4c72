/*
 * Tries the mutex repeatedly on the main thread and blocks on it elsewhere.
 */
#include "comm/MainThreadLock.h"

#include <chrono>
#include <thread>

#include "platform/MainThreadQueue.h"

std::unique_lock<std::mutex> LockServingMainThread(std::mutex& mutex)
{
    if (!IsMainThread())
        return std::unique_lock(mutex);
    std::unique_lock lock(mutex, std::try_to_lock);
    while (!lock.owns_lock()) {
        // The sleep, taken only on false, keeps the wait from spinning.
        if (!CheckSynchronize())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.try_lock();
    }
    return lock;
}
