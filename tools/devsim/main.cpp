// kantrelo-devsim: a simulated flowmeter on a pseudo-terminal, linked at the
// path the program's settings name, serving until it is interrupted.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DeviceSimulator.h"

int main(int argc, char** argv)
{
    devsim::CommandLine line;
    try {
        line = devsim::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kantrelo-devsim: %s\n%s", e.what(), devsim::kUsage);
        return 2;
    }
    if (line.help) {
        std::fputs(devsim::kUsage, stdout);
        return 0;
    }

    // Block the stop signals before the serving thread starts, so that only
    // sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        devsim::DeviceSimulator simulator(line.options);
        if (line.randomFaults.probability > 0)
            simulator.SetRandomFaults(line.randomFaults);
        simulator.Start(line.link);
        const devsim::LinkSettings link = simulator.Link();
        std::printf("kantrelo-devsim: description set %u, DSP set %u, address %d, %d baud, on %s (%s)\n",
                    line.options.set, line.options.dspSet, link.address, link.baudRate, line.link.c_str(),
                    simulator.SlavePath().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        simulator.Stop();
        const devsim::FrameCounters counters = simulator.Counters();
        std::printf("kantrelo-devsim: stopped after %llu requests\n",
                    static_cast<unsigned long long>(counters.served));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kantrelo-devsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
