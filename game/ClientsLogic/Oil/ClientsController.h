// Sends oil clients to factories that hold product.
#pragma once

#include "engine/scene/Ref.h"

#include <vector>

namespace wildcat {

class Factory;

class ClientsController : public wc::Component {
 public:
  void Construct(const std::vector<Factory*>& oilFactories);
  size_t FactoryCount() const { return _oilFactories.size(); }

 private:
  std::vector<wc::Ref<Factory>> _oilFactories;
};

}  // namespace wildcat
