/*
 * Sets a serial line's speed, through termios for the tabled rates and through SetCustomLineSpeed
 * for other positive ones.
 */
#include "comm/LineSpeed.h"

#include <termios.h>

namespace {

struct StandardSpeed {
    int baudRate;
    speed_t constant;
};

constexpr StandardSpeed kStandardSpeeds[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
};

} // namespace

bool SetLineSpeed(int fd, int baudRate)
{
    if (baudRate <= 0)
        return false;
    for (const StandardSpeed& speed : kStandardSpeeds) {
        if (speed.baudRate != baudRate)
            continue;
        termios settings {};
        // Starts from the current settings so that only the speeds change.
        if (tcgetattr(fd, &settings) != 0)
            return false;
        cfsetispeed(&settings, speed.constant);
        cfsetospeed(&settings, speed.constant);
        // TCSANOW applies the change at once, without waiting for pending output.
        return tcsetattr(fd, TCSANOW, &settings) == 0;
    }
    return SetCustomLineSpeed(fd, baudRate);
}
