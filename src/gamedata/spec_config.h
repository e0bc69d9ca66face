#pragma once
// A configuration file under edit, with the two models of the installation:
// the one the mod was made for (default) and the one the user chose. Each
// file kind has its own editor (see spec_config_factory.h).
#include <memory>
#include <string>

#include "gamedata/i_line_edit_recorder.h"
#include "gamedata/strings.h"

// Stands for "no model" wherever a model name is expected.
inline constexpr const char* kNoModelName = "NULL_THIS_NAME_NEVER_EXISTS";

class SpecConfig : public Strings {
public:
    void setModels(const std::string& defaultModel, const std::string& chosenModel) {
        defaultModel_ = defaultModel;
        chosenModel_ = chosenModel;
    }

    // Carries out one line edit of the mod description, rewritten for the
    // chosen model where the file kind needs it. With `apply` set the list is
    // changed and each change is handed to `recorder` (may be null: nothing is
    // recorded); with it clear only the rewritten strings are stored, as
    // lastSearch()/lastAction(). False when the editor found no line to edit.
    virtual bool applyEdit(SearchType searchType, const std::string& searchString, ModifyType modifyType,
                           const std::string& actionString, const std::shared_ptr<ILineEditRecorder>& recorder,
                           const std::wstring& path, bool apply) = 0;

    const std::string& defaultModel() const { return defaultModel_; }
    const std::string& chosenModel() const { return chosenModel_; }
    const std::string& lastSearch() const { return lastSearch_; }
    const std::string& lastAction() const { return lastAction_; }

protected:
    void setLastEdit(const std::string& search, const std::string& action) {
        lastSearch_ = search;
        lastAction_ = action;
    }

private:
    std::string defaultModel_;
    std::string chosenModel_;
    std::string lastSearch_;
    std::string lastAction_;
};
