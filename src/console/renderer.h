// The screen renderer: hands the host's screen the cells of the screen model
// that changed since it last did, and nothing else.
#pragma once

#include "console/screen_model.h"

/// Starts knowing nothing of what the host's screen shows; without a screen
/// nothing is handed on at all.
void startRenderer(bool hasScreen);

/// Forgets what the host's screen shows (someone else wrote over it): every
/// cell of the model is marked changed, so the next render draws it whole.
void forgetShownScreen(ScreenModel& model);

/// Hands on the pending clear, the runs of changed cells, the bells and the
/// cursor, then flushes the screen, and marks the model as sent. A screen
/// the host lost since (a stop and a continue) is drawn whole.
void renderChanges(ScreenModel& model);

/// Closes the host's screen (colour state reset, the cells and the cursor
/// left as they are). The renderer hands on nothing afterwards.
void finishRenderer();
