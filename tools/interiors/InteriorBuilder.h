// Turns a layout into a finished interior template, the way an author prepares one by hand: first
// the authored tree (ground blocks of parts, one block per map row; the deposits; the backdrop,
// the bedrock frame and the effects), then the preparation operations of the ground parts, blocks
// and interior, run on live objects in a headless engine, then the result written out.
#pragma once

#include "tools/interiors/Layout.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace wildcat::interiors {

// The authored template (before preparation) as data-file text.
std::string AuthoredTemplate(const Layout& layout);

// The finished template's text, or nothing with `error` set.
std::optional<std::string> BuildInterior(const Layout& layout, std::string* error);

// Part id -> the part's position ("x,y") in a finished template's text; empty if it has none.
std::map<int, std::string> PartPlaces(const std::string& templateText);
// Deposit id -> the deposit's position.
std::map<int, std::string> DepositPlaces(const std::string& templateText);

// How replacing one finished template by another would change an id that saves may hold (a part
// or deposit moved or gone), or empty when every id of `before` stays where it was.
std::string IdChange(const std::string& before, const std::string& after);

}  // namespace wildcat::interiors
