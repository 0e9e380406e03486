// The messages the program shows, and the batch command prints, for the results of a run.
#pragma once

#include <cstdint>

// The message " Start " shows for a result of recognition_exe; null for 0 (cancelled) and
// for codes it shows nothing for.
const char* start_result_message(int16_t result);
// The message " Load .PCX " shows for a result of InfoPcx (-1 .. -4); null otherwise.
const char* load_result_message(int16_t result);
// Shown after a run whose output file could not take all its text (a full disk): the file
// keeps what was written before the failure.
inline constexpr const char* OUTPUT_WRITE_MESSAGE = " ASCII file write error ";
