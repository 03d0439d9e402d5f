#pragma once
// A behaviour: game code attached to a scene object, driven by the engine's steps.
#include <memory>
#include <string>

#include "platform/engine/Binding.h"

namespace bombard::platform {

class GameObject;
class Scene;

class Behaviour {
 public:
  virtual ~Behaviour() = default;

  // The class record (name, fields, operations) of this behaviour.
  virtual const BehaviourType& Type() const = 0;
  // A copy of this behaviour with the same field values, for placing a template's copy.
  virtual std::unique_ptr<Behaviour> Clone() const = 0;

  // Engine steps. Created: when placed (also for every object of a scene when it loads).
  // Started: once, before its first frame step. Shown: each time the object becomes visible, and
  // when it is placed visible. Frame: every frame while visible. PhysicsStep: every fixed physics
  // step while visible. Contact: another object tagged `other_tag` began touching this one.
  virtual void Created() {}
  virtual void Started() {}
  virtual void Shown() {}
  virtual void Frame() {}
  virtual void PhysicsStep() {}
  virtual void Contact(const std::string& other_tag) { (void)other_tag; }

  GameObject& object() const { return *object_; }
  Scene& scene() const;
  // Tells the scene's problems (once) that `op` cannot work because this behaviour's reference
  // `field` is not set, and which content entry to mend. Returns false, for `return Missing(...)`.
  bool Missing(const char* field, const char* op) const;
  // True when this behaviour's class wants a Frame or PhysicsStep call (saves empty virtual calls).
  virtual bool WantsFrame() const { return true; }
  virtual bool WantsPhysicsStep() const { return false; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  bool started_ = false;
  uint64_t enlisted_ = 0;  // when the scene listed it: its lists stay in this order
  uint32_t class_slot_ = UINT32_MAX;  // its class's list in the scene, once listed
};

}  // namespace bombard::platform

// Declares the class record and copying of a behaviour class. Put it in the class body (public part)
// and define `static void Describe(platform::Describer<Class>&)` in the .cpp.
#define BOMBARD_BEHAVIOUR(Class)                                                                   \
  static constexpr const char* kClassName = #Class;                                                \
  const ::bombard::platform::BehaviourType& Type() const override {                                \
    return ::bombard::platform::TypeOf<Class>();                                                   \
  }                                                                                                \
  std::unique_ptr<::bombard::platform::Behaviour> Clone() const override {                         \
    return std::make_unique<Class>(*this);                                                         \
  }                                                                                                \
  static void Describe(::bombard::platform::Describer<Class>& d);
