#pragma once
// The odds window's text: one label per odds table, its title and then every kind with its share,
// written from the very rows the draws use, so the window can never disagree with the draws.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class DrawTable;

class DrawOdds : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DrawOdds)

  std::vector<DrawTable*> tables;
  std::vector<platform::GameObject*> lines;  // one label per table

  bool WantsFrame() const override { return false; }
  void Created() override;

  // The text of one table: its title, then "name  share%" for each kind it gives, in kind order.
  static std::string Text(const DrawTable& table);
  // A share in percent as shown: rounded to three decimals, no trailing zeros.
  static std::string Percent(double share);
};

}  // namespace bombard
