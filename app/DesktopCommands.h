// Scenario commands for what a desktop player does besides playing:
//   focus lost|gained   the window loses or regains the keyboard focus (through wc::Focus, as the
//                       window's own events do): the game pauses and resumes
//   key NAME            press a key (by its name: Escape, W, Space, F1...) and lift it the next
//                       frame, through the input module's queue like a real key
#pragma once

#include "app/Script.h"

namespace wildcat::app {

void AddDesktopCommands(CommandTable& table);

}  // namespace wildcat::app
