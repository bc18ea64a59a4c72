// Kept apart from <termios.h>: the kernel's termios2 header defines the same names.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "comm/LineSpeed.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

bool SetCustomLineSpeed(int fd, int baudRate)
{
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = static_cast<speed_t>(baudRate);
    settings.c_ospeed = static_cast<speed_t>(baudRate);
    return ioctl(fd, TCSETS2, &settings) == 0;
}
