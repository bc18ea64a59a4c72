#pragma once
// A test thread that plays a device or a line on a pseudo-terminal times its
// bytes against the link's waits, and must keep its pace however busy the
// machine: beside a few dozen busy threads, one of ordinary priority is left
// unscheduled for tens of milliseconds and more (a sleep of 150 ms was seen
// to last 290), and a prompt device passes for a late or silent one, a
// babbling line for one that falls quiet.
#include <pthread.h>
#include <sched.h>

#include <thread>

// Where the machine allows it (root, or a real-time limit): refused, the
// thread keeps ordinary timing, and says so by the result.
inline bool RunAtRealTimePriority(std::thread& thread)
{
    sched_param priority{};
    priority.sched_priority = 10;
    return pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &priority) == 0;
}
