#pragma once
// Tables of cases name action kinds as the logs do ("volume_up"); these turn a name back.
#include <gtest/gtest.h>

#include <string>

#include "core/action.h"

namespace yaro {

inline ActionKind kindNamed(const std::string& name) {
  for (const ActionKind k : kAllActionKinds)
    if (actionName(k) == name) return k;
  ADD_FAILURE() << "no action kind is named \"" << name << "\"";
  return ActionKind::url;
}

inline Action act(const std::string& kind, const std::string& arg) {
  return Action{kindNamed(kind), arg, {}};
}

}  // namespace yaro
