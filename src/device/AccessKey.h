#pragma once
// The key that opens the protected sensor-data parameters of a flowmeter.
//
// The device accepts one 16-bit word in "SensorData_AccessKey" that is derived
// from its serial number ("CUR_SN"). The derivation is our own: a keyed hash
// (HMAC construction over 64-bit FNV-1a) of the serial number's two bytes,
// least significant first, under a secret text, folded to 16 bits. The secret is
// a setting (the simulator's option, the program's settings file); this is its
// default, defined here once. Neither the key nor the secret is ever printed,
// journalled or stored in an image.
#include <cstdint>
#include <string_view>

// The parameter whose register takes the key; reading it gives 0.
inline constexpr const char* kAccessKeyParam = "SensorData_AccessKey";

inline constexpr std::string_view kDefaultAccessKeySecret = "Kantrelo sensor-data access";

// Never 0: writing 0 closes the access, so no serial number may yield it.
std::uint16_t AccessKeyFromSerial(std::uint16_t serialNumber, std::string_view secret);
