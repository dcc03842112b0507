// Writes a live object tree back out in the template format that Resources loads (see
// engine/scene/Resources.h): names, ids, poses, active flags, layers, components and children.
//
// Every field a component declares is written, except optional ones still at their type's default,
// so the file says what differs and stays readable. References become "#id": objects that are
// referred to get an id from `idFor`. A leaf object is written on one line, so a diff of a
// regenerated template shows the parts that changed.
#pragma once

#include "engine/scene/GameObject.h"

#include <functional>
#include <string>

namespace wildcat::interiors {

// The id an object that something refers to is written with (unique within the file).
using IdNamer = std::function<std::string(const wc::GameObject&)>;

std::string WriteTemplate(wc::GameObject& root, const IdNamer& idFor);

}  // namespace wildcat::interiors
