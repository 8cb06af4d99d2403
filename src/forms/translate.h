// The form translation: every tagged component of a form takes the catalogue text whose id is
// its Tag, with its designed caption as the default, and the state markers in that text.
#pragma once
#include <optional>
#include <vector>

#include "translate_rules.h"

class TComponent;
class TForm;

using TWorkForms = std::vector<TForm*>;
// The forms TranslateAllForms works on; each program's start-up fills it.
extern TWorkForms WorkForms;

// Translates the forms of WorkForms in list order (null entries are skipped) and lets the
// application handle pending messages after each one.
void TranslateAllForms();

// Translates Form (always, with id 0 when its Tag is 0) and then, in creation order, every
// component it owns whose Tag is not 0. Null does nothing; a component that is not a form
// raises AppError "Invalid class typecast".
void TranslateComponent(TComponent* form);

// Applies the texts of Id to Component by the first translation row its class is or derives
// from; components of other classes are left untouched.
void ApplyLangText(TComponent* component, int id);

// The translation row of Component's class, if any.
std::optional<TranslatedClass> TranslationClassOf(const TComponent* component);
