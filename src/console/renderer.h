// The terminal renderer: sends the cells of the screen model that changed
// since it last sent, and nothing else.
#pragma once

#include "console/screen_model.h"

/// Starts knowing nothing of what the terminal shows; a null sink sends
/// nothing at all.
void startRenderer(TerminalSink sink);

/// Sends the pending clear, the changed cells, the bells and the cursor, and
/// marks the model as sent.
void renderChanges(ScreenModel& model);

/// Resets the terminal's colour state and sends what is still buffered; the
/// screen and the cursor stay. The renderer sends nothing afterwards.
void finishRenderer();
