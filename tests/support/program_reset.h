// Puts the program's state back as it is at load time. A run on the headless PC that ends
// with its script, while the program waits, leaves windows defined, the page open and the
// buffers of the scroll bars and the mouse allocated; the next run in the same process needs
// them gone.
#pragma once

void reset_program_state();
