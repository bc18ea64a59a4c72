#pragma once
// The keys of the records' values: the captions of their rows, the database
// columns' names and, for device values, the parameter names as well.
namespace keys {
inline constexpr const char* SensorDiameter = "SensorDiameter";
inline constexpr const char* SensorMaxQm_t_h = "SensorMaxQm_t_h";
inline constexpr const char* SensorTmin = "SensorTmin";
inline constexpr const char* SensorTmax = "SensorTmax";
inline constexpr const char* MaxPressure = "MaxPressure";
inline constexpr const char* SensorType = "SensorType";

inline constexpr const char* DriveMode = "DriveMode";
inline constexpr const char* AmplitudeSetPoint = "AmplitudeSetPoint";
inline constexpr const char* AGC_Kp = "AGC_Kp";
inline constexpr const char* AGC_A3 = "AGC_A3";
inline constexpr const char* FeedbackErrorDeltaMax = "FeedbackErrorDeltaMax";
inline constexpr const char* FeedbackErrorKi = "FeedbackErrorKi";
inline constexpr const char* FeedbackErrorMax = "FeedbackErrorMax";
inline constexpr const char* HardwareDelay = "HardwareDelay";
inline constexpr const char* StartDriveFreq = "StartDriveFreq";
inline constexpr const char* MinSensorFrequency = "MinSensorFrequency";
inline constexpr const char* MaxSensorFrequency = "MaxSensorFrequency";
inline constexpr const char* FilterId = "FilterId";
inline constexpr const char* FilterMinFrequency = "FilterMinFrequency";
inline constexpr const char* FilterMaxFrequency = "FilterMaxFrequency";
inline constexpr const char* FilterBases[6] = {"FilterP1Base", "FilterP2Base", "FilterP3Base",
                                               "FilterP4Base", "FilterP5Base", "FilterP6Base"};
// Five points of the filter's frequency response: a frequency, then its gain.
inline constexpr const char* FilterResponse[10] = {"FilterRespF0", "FilterRespA0", "FilterRespF1", "FilterRespA1",
                                                   "FilterRespF2", "FilterRespA2", "FilterRespF3", "FilterRespA3",
                                                   "FilterRespF4", "FilterRespA4"};
} // namespace keys
