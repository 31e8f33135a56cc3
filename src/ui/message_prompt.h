// A message box as a prompt at the terminal: the box's buttons with their
// access keys, Enter for the default button, Esc where the box has it.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms.h"

namespace removecb {

// "(Y)es (N)o, Enter = No"
std::string PromptLine(int style);
// The answer a key gives; 0 when the key gives none.
int AnswerForKey(int style, const KeyEvent& key);
// The answer a typed line gives: a button's name or access key, its number,
// "esc", or nothing for the default; 0 when the line gives none.
int AnswerForLine(int style, std::string_view line);
// The answer when no person is there: the default button's, except that
// Abort/Retry/Ignore takes the given one, so that nothing retries for ever.
int UnattendedAnswer(int style, int onError);

}  // namespace removecb
