#pragma once

// The caller receives every line with this ending, and the error report
// ends its lines with it.
constexpr char line_ending[] = "\r\n";
