#pragma once
// Locks a mutex that the worker may hold while it waits for the main thread
// (a message box of the image write, a look at GUI state). On the main thread
// the wait keeps running the queued calls, so that the two never wait for each
// other; on any other thread it is a plain lock.
#include <mutex>

std::unique_lock<std::mutex> LockServingMainThread(std::mutex& mutex);
