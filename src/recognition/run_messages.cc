#include "recognition/run_messages.h"

const char* start_result_message(int16_t result) {
  switch (result) {
    case 1:
      return " Insufficient memory ";
    case 2:
      return " Data reading error  ";
    case 3:
      return " File .TRR cant be open ";
    case 4:
      return " ASCII file can't be open. ";
    case 5:
      return " Not comatible format ";
    case 90:
      return " Successful recognition ";
    case 91:
      return " Recognition is completed ";
    default:
      return nullptr;
  }
}

const char* load_result_message(int16_t result) {
  switch (result) {
    case -1:
      return " File can't be open ";
    case -2:
      return " Insufficient memory ";
    case -3:
      return " Invalid PCX format ";
    case -4:
      return " Data reading error  ";
    default:
      return nullptr;
  }
}
