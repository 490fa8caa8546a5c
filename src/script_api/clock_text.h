#pragma once
// Clock-style texts made from a whole number of seconds; a negative count
// is taken as 0. Minutes and seconds: "00:07", "1:05", "75:00". Hours,
// minutes and seconds: "00:05", "01:05", "1:01:40" (hours only from 3600 s
// on, never padded).

#include <cstdint>
#include <string>

namespace SVM::FunctionAccessors {

std::string formatMinutesAndSecondsInteger(std::int32_t seconds);
std::string formatHoursMinutesAndSecondsInteger(std::int32_t seconds);

}  // namespace SVM::FunctionAccessors
