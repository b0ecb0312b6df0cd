/*
 * Makes _() read its narrow argument as UTF-8 before translating.
 */
#pragma once
#include <wx/string.h>
#include <wx/translation.h>
#undef _
#define _(s) wxGetTranslation(wxString::FromUTF8(s))
