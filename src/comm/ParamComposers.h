#pragma once
// One request for a described parameter, from its register (processor module)
// or its number (measuring module): a Modbus read or write of the registers,
// or device command 172 with sub-command 10 (read) or 11 (write). The request
// data of a DSP command are the bytes of the value words, low byte first: the
// type-and-length byte, the parameter number, then the value from its least
// significant byte on.
#include <cstdint>

#include "comm/CommunicationPlan.h"

// DSP sub-commands of device command 172.
enum : std::uint16_t {
    DSP_RECORDING_STATUS = 5,
    DSP_START_RECORDING = 6,
    DSP_READ_PARAM = 10,
    DSP_WRITE_PARAM = 11,
    DSP_READ_SAMPLES = 22,
    DSP_ADC_CODES = 33,
};

// Nothing is appended when a request of the plan already has that register.
void ComposeRequestToReadPmParam(CommunicationPlan* plan, std::uint16_t address, std::uint32_t type);
void ComposeRequestToWritePmParam(CommunicationPlan* plan, std::uint16_t address, std::uint32_t value,
                                  std::uint32_t type);
void ComposeRequestToReadDspParam(CommunicationPlan* plan, std::uint16_t number, std::uint32_t type,
                                  std::uint32_t length);
void ComposeRequestToWriteDspParam(CommunicationPlan* plan, std::uint16_t number, std::uint32_t value,
                                   std::uint32_t type, std::uint32_t length);
// The six ADC codes of the measuring module (sub-command 33, 26 reply bytes).
void ComposeRequestForAdcCodes(CommunicationPlan* plan);
