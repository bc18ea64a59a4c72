// The yardstick of the CPU on line: libmodbus making the program's poll reads
// with the link's pause after each reply, once every interval, in a process
// of its own, so that its CPU is counted as the system counts a program's and
// shares nothing with the process it is held against.
//
//   bench_anchor_poller LINK INTERVAL_MS TIMEOUT_MS ADDRESS:COUNT...
//
// It opens the link and writes "ready"; on "go" on its standard input it
// polls until "stop" (or the input's end), then writes "<cycles> <failed>"
// and waits for its input to close, so that the one who started it can read
// its CPU in /proc while it still stands.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <modbus/modbus.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Read {
    int address;
    int count;
};

// The next line of the standard input within `timeoutMs` (-1: without end);
// "" at its end, or when no whole line came in time.
std::string ReadLine(int timeoutMs)
{
    static std::string pending;
    const auto limit = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (const auto end = pending.find('\n'); end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        int wait = -1;
        if (timeoutMs >= 0)
            wait = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count()));
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, wait) <= 0)
            return {};
        char part[64];
        const ssize_t got = ::read(STDIN_FILENO, part, sizeof part);
        if (got <= 0)
            return "stop"; // the one who started us is gone
        pending.append(part, static_cast<std::size_t>(got));
    }
}

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s LINK INTERVAL_MS TIMEOUT_MS ADDRESS:COUNT...\n", argv[0]);
        return 2;
    }
    const int intervalMs = std::atoi(argv[2]);
    const int timeoutMs = std::atoi(argv[3]);
    std::vector<Read> reads;
    for (int i = 4; i < argc; ++i) {
        Read read{};
        if (std::sscanf(argv[i], "%d:%d", &read.address, &read.count) != 2 || read.count < 1 || read.count > 125) {
            std::fprintf(stderr, "%s: not a read: %s\n", argv[0], argv[i]);
            return 2;
        }
        reads.push_back(read);
    }
    modbus_t* ctx = modbus_new_rtu(argv[1], 115200, 'N', 8, 1);
    if (ctx == nullptr || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "%s: libmodbus did not open %s\n", argv[0], argv[1]);
        return 1;
    }
    modbus_set_response_timeout(ctx, static_cast<std::uint32_t>(timeoutMs / 1000),
                                static_cast<std::uint32_t>(timeoutMs % 1000) * 1000u);
    Say("ready");
    if (ReadLine(-1) != "go") {
        modbus_close(ctx);
        modbus_free(ctx);
        return 1;
    }
    std::vector<std::uint16_t> words(125);
    const auto pauseAfterReply = std::chrono::milliseconds(2);
    long cycles = 0;
    long failed = 0;
    auto next = Clock::now();
    for (bool stop = false; !stop;) {
        for (const Read& read : reads) {
            if (modbus_read_registers(ctx, read.address, read.count, words.data()) != read.count) {
                // A reply that came after its time-out would be taken for the
                // next request's: the line is cleared, as the program's link
                // gets in step again after a failure.
                ++failed;
                modbus_flush(ctx);
            }
            std::this_thread::sleep_for(pauseAfterReply);
        }
        ++cycles;
        next += std::chrono::milliseconds(intervalMs);
        // The wait for the next cycle is a wait for the word to stop as well,
        // looked for once a cycle also when the cycle outlasted its interval.
        long long left = 0;
        do {
            left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            stop = ReadLine(static_cast<int>(std::max(left, 0LL))) == "stop";
        } while (!stop && left > 0);
    }
    Say(std::to_string(cycles) + " " + std::to_string(failed));
    while (ReadLine(-1) != "stop") {
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
