// Line formation stages: placeholder until written.
#include "formstr/formstr.h"
