#pragma once
// Local date and time and the VCL date-time patterns the program uses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    static DateTime Now(); // local time
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Pattern letters (either case): yyyy, yy, mm (month, or minutes right after hh),
// m, dd, d, hh, h, nn, n, ss, s, zzz, z. "mm" after "hh" or before "ss" means
// minutes, as in the VCL. '/' and ':' stand for the locale's date and time
// separators ('.' and ':' in the Russian locale), so "dd/mm/yyyy" gives
// "13.01.2022". Text in single or double quotes is copied without the quotes;
// any other character is copied. Day and month names ("ddd", "mmm") are not
// supported: nothing here uses them, and such runs print as "dd" and "mm".
std::string FormatDateTime(std::string_view pattern, const DateTime& value);

// The framework's date-time text, "dd.mm.yyyy hh:nn:ss" (the Russian locale),
// always with the time. The parse takes that form with or without leading zeros,
// a date alone, a time alone (on the zero date), the time without seconds and a
// two-digit year (within fifty years of now); an impossible date or time gives
// nullopt.
std::string DateTimeToStr(const DateTime& value);
std::optional<DateTime> StrToDateTime(std::string_view text);

// Milliseconds since an arbitrary start, wrapping at 32 bits as GetTickCount does.
std::uint32_t GetTickCount();
void Sleep(unsigned milliseconds);
