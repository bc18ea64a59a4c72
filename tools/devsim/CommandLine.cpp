/*
 * Turns the argument list into a CommandLine in one pass from left to right. Each value goes
 * through a small helper that converts it and checks its range before it is stored, so the casts
 * to narrower types cannot lose anything. Bad input leaves as std::invalid_argument, with a text
 * that names the option or the file. The check for the required link comes after the pass, so
 * options may stand in any order.
 */
#include "CommandLine.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

#include "LinkSettings.h"

namespace devsim {

const char* const kUsage =
    "usage: kantrelo-devsim --link PATH [--set N] [--dsp-set N] [--address A] [--baud B]\n"
    "                       [--pace] [--image FILE] [--secret-file FILE] [--fault-rate P] [--seed N]\n"
    "                       [--signals pass|fail]\n"
    "  --link PATH         make PATH a link to the simulator's serial port (required)\n"
    "  --set N             processor-module description set, 1 to 10 (default 10)\n"
    "  --dsp-set N         measuring-module description set, 1 to 7 (default 7)\n"
    "  --address A         Modbus slave address, 1 to 247 (default 1)\n"
    "  --baud B            baud rate of the device's list, 1200 to 115200 (default 115200)\n"
    "  --pace              send replies at the real wire speed of the baud rate\n"
    "  --image FILE        start from a register image (.mbr)\n"
    "  --secret-file FILE  the access-key secret, first line of FILE (default: built in)\n"
    "  --fault-rate P      answer a share P (0 to 1) of requests with a random fault\n"
    "  --seed N            seed of the random faults (default 1)\n"
    "  --signals pass|fail a healthy sensor (default), or one fault in every family\n"
    "                      of the wizard's signal checks\n";

namespace {

// from_chars accepts no leading space or plus sign, and the test of end refuses trailing text:
// "10x" stops at the x and fails. Empty text and numbers too big for long long come back as an
// error in ec.
long long Integer(const std::string& option, const std::string& text, long long low, long long high)
{
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

double Share(const std::string& option, const std::string& text)
{
    std::size_t used = 0;
    // The start value lies outside the range on purpose. For empty text stod throws and used is 0,
    // which equals the text's size, so only the -1 gets it refused.
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The range test is written as a negation so that "nan", which stod accepts, fails it too.
    if (used != text.size() || !(value >= 0.0 && value <= 1.0))
        throw std::invalid_argument(option + " needs a number from 0 to 1, not \"" + text + "\"");
    return value;
}

std::string ReadSecret(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string secret;
    if (!in || !std::getline(in, secret))
        throw std::invalid_argument("cannot read the secret file " + file.string());
    // getline leaves the carriage return of a file with CRLF line ends, and it would otherwise
    // become part of the secret.
    if (!secret.empty() && secret.back() == '\r')
        secret.pop_back();
    if (secret.empty())
        throw std::invalid_argument("the secret file " + file.string() + " has an empty first line");
    return secret;
}

} // namespace

// A repeated option overrides its earlier value. Help returns at once, so it needs no --link, but
// a bad argument before it still throws.
CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            line.help = true;
            return line;
        }
        if (option == "--pace") {
            line.options.pace = true;
            continue;
        }
        // From here on every option takes a value, so a last argument without one is an error,
        // known option or not.
        if (i + 1 >= args.size())
            throw std::invalid_argument(option.rfind("--", 0) == 0 ? option + " needs a value"
                                                                    : "unknown argument \"" + option + "\"");
        // The next argument is taken as it stands, even if it looks like an option: in "--set
        // --pace" the value is "--pace", which Integer refuses.
        const std::string& value = args[++i];
        if (option == "--link")
            line.link = value;
        else if (option == "--set")
            line.options.set = static_cast<unsigned>(Integer(option, value, 1, 10));
        else if (option == "--dsp-set")
            line.options.dspSet = static_cast<unsigned>(Integer(option, value, 1, 7));
        else if (option == "--address")
            line.options.address = static_cast<std::uint8_t>(Integer(option, value, 1, 247));
        else if (option == "--baud") {
            // The wide range only makes the cast to int safe; the device's list decides
            // afterwards.
            const int baud = static_cast<int>(Integer(option, value, 1, 1'000'000));
            if (!BaudIndexOf(baud))
                throw std::invalid_argument("--baud must be one of 1200, 2400, 4800, 9600, 14400, 19200, 28800, "
                                            "38400, 57600, 115200");
            line.options.baudRate = baud;
        } else if (option == "--image")
            line.options.image = value;
        else if (option == "--secret-file")
            line.options.accessSecret = ReadSecret(value);
        else if (option == "--fault-rate")
            line.randomFaults.probability = Share(option, value);
        else if (option == "--signals")
            line.options.signals.health = ParseSignalHealth(value);
        else if (option == "--seed")
            line.randomFaults.seed = static_cast<std::uint32_t>(Integer(option, value, 0, 0xFFFFFFFFLL));
        else
            throw std::invalid_argument("unknown option \"" + option + "\"");
    }
    if (line.link.empty())
        throw std::invalid_argument("--link PATH is required");
    return line;
}

} // namespace devsim
