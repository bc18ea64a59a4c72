#pragma once
// The outcome of one transaction, kept per request in the plan. 1 to 10 are
// the device's exception codes as it sent them (codes above 10 can arrive too
// and count as transport failures); 128 and up are our own findings. A device
// that sends one of our codes as its exception code is not told apart.
#include <cstdint>
#include <string>

using ModbusResult = std::uint8_t;

enum : ModbusResult {
    MODBUS_OK = 0,
    MODBUS_LAST_DEVICE_EXCEPTION = 10,
    MODBUS_NO_REPLY = 128,
    MODBUS_WRONG_LENGTH = 129,
    MODBUS_OTHER_SLAVE = 130,
    MODBUS_BAD_CRC = 131,          // also: a device image without a valid "CheckSum"
    MODBUS_IMAGE_NO_DATA = 132,    // the device image holds no value for the register
    MODBUS_PORT_LOST = 133,        // the port failed (adapter unplugged, device gone) and was closed
    MODBUS_NOT_CONNECTED = 134,    // off line: the request was not performed
    MODBUS_REPLY_MISMATCH = 135,   // a whole, sound frame that does not answer this request
    MODBUS_REPLY_TOO_LONG = 136,   // a sound frame of the expected length with more bytes right behind it
    MODBUS_LINE_NOT_QUIET = 137,   // the line kept sending, so the request was not sent
    MODBUS_OUT_OF_STEP = 138,      // the device answers later than the answer wait: no reply can be trusted yet
    MODBUS_NOT_PROVEN = 139,       // after a failure the line could not be proven in step: the request was not sent
    MODBUS_NOT_PERFORMED = 140,    // the run ended before this request was reached: it was not sent
    MODBUS_PROBE_UNANSWERED = 141, // after a failure the device did not answer the line's proof: the request was not sent
    MODBUS_PROBE_SPOILT = 142,     // after a failure the line's proof got a spoilt answer: the request was not sent
    MODBUS_UNDRAWN_ANSWERS = 143,  // answered, but the line carried answers no request drew in the run: the answer may be another request's
};

// The request never went out: it was neither answered nor refused.
constexpr bool IsUnsent(ModbusResult result)
{
    return result == MODBUS_NOT_CONNECTED || result == MODBUS_LINE_NOT_QUIET || result == MODBUS_NOT_PROVEN ||
           result == MODBUS_NOT_PERFORMED || result == MODBUS_PROBE_UNANSWERED || result == MODBUS_PROBE_SPOILT;
}

constexpr bool IsDeviceException(ModbusResult result)
{
    return result >= 1 && result <= MODBUS_LAST_DEVICE_EXCEPTION;
}

// The text of a result code in the active language; codes without a text give
// "Unknown error code 0x" and two upper-case hex digits.
std::string GetModbusErrorText(ModbusResult result);
