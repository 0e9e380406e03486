// The file dialog's static data: the directory list and the texts of the critical-error
// request.
#include "filedialog/scandirs_state.h"

char dir_list[kDirEntries][kDirEntryBytes];
int16_t dir_next_entry = 0;
int16_t dir_cur_entry = 0;

const char* const critical_error_messages[kCriticalCodes] = {
    " is write-protected",     // 0
    " unknown unit ID",        // 1
    " is not ready",           // 2
    " unknown command",        // 3
    " data error (bad CRC)",   // 4
    " bad request length",     // 5
    " seek error",             // 6
    " unknown disk media",     // 7
    " disk sector not found",  // 8
    " Printer out of paper",   // 9
    " Write fault error",      // 10
    " Read fault error",       // 11
    " general failure",        // 12
    " unknown critical error"  // 13 and above
};

const char critical_drive_prefix[8] = "Drive X";
