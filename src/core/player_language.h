#pragma once
// The language to speak to the player in before the page says otherwise, and
// errors put into it.
#include <string>

#include "errors/application_exception.h"
#include "install/game_data.h"

// The language the first settings of a run would have: the system's, or the
// one the player picked last time (the settings hook's rule); "en" when that
// cannot be found out.
std::wstring playerLanguage(IGameData& gameData);

// The exception with its text replaced by the page's text for its code in
// that language, where the page has one.
ApplicationException inLanguage(ApplicationException exception, const std::wstring& language, IGameData& gameData);
