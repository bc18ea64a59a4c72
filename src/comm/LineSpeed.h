#pragma once
// The line speed of an open serial port. Rates with a termios constant go the
// usual way; the others of the device's menu (14400, 28800) through the
// kernel's custom-speed interface.
// Both return false when the driver refuses the speed.
bool SetLineSpeed(int fd, int baudRate);
bool SetCustomLineSpeed(int fd, int baudRate); // LineSpeedCustom.cpp: <asm/termbits.h> clashes with <termios.h>
