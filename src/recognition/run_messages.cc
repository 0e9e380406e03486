/*
 * Turns the result codes of a run and of opening a page into fixed texts, through two switches
 * that share no state.
 */
#include "recognition/run_messages.h"

#include "recognition/recogntc.h"
#include "recognition/somepcx.h"

const char* start_result_message(int16_t result) {
  switch (result) {
    case RUN_NO_MEMORY:
      return " Insufficient memory ";
    case RUN_READ_ERROR:
      return " Data reading error  ";
    case RUN_NO_TREE:
      return " File .TRR cant be open ";
    case RUN_NO_OUTPUT:
      return " ASCII file can't be open. ";
    case RUN_NOT_ONE_PLANE:
      return " Not comatible format ";
    case RUN_DONE:
      return " Successful recognition ";
    case RUN_STALLED:
      return " Recognition is completed ";
    // RUN_CANCELLED (0) lands here too, so a caller must test for null before printing.
    default:
      return nullptr;
  }
}

// Failure codes here are negative and run codes are not: -2 passed to start_result_message gives
// null, not a wrong text.
const char* load_result_message(int16_t result) {
  switch (result) {
    case PCX_CANT_OPEN:
      return " File can't be open ";
    case PCX_NO_MEMORY:
      return " Insufficient memory ";
    case PCX_BAD_FORMAT:
      return " Invalid PCX format ";
    case PCX_READ_ERROR:
      return " Data reading error  ";
    default:
      return nullptr;
  }
}
