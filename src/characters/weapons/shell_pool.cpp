/*
 * Hands out shell objects for reuse, making another only when none is free. An inactive object
 * marks a free shell, and each shell frees itself by switching its object off once its timeout
 * falls below zero. getNextShell changes neither state, so its caller activates the shell and sets
 * the timeout.
 */
#include "characters/weapons/shell_pool.h"

#include "characters/weapons/weapon_manager.h"

#include "engine/engine.h"
#include "engine/physics/rigidbody.h"

void MyShell::update() {
  timeout -= object()->engine().time().deltaTime;
  if (timeout < 0) object()->setActive(false);
}

MyShellPooler::MyShellPooler() {
  for (int i = 0; i < kInitialShells; ++i) {
    MyShell* s = allocNextShell();
    // The first failure means there is no table or template, so further attempts would fail too.
    if (!s) break;
    s->object()->setActive(false);
  }
}

MyShell* MyShellPooler::allocNextShell() {
  WeaponManager* table = WeaponManager::Singleton.get();
  const eng::Object* tmpl = table ? table->pfb_shell.get() : nullptr;
  if (!tmpl) return nullptr;
  eng::Object* copy = table->object()->engine().instantiate(tmpl, table->shellsParent.get());
  auto* shell = copy->addComponent<MyShell>();
  shell->rb = copy->addComponent<eng::Rigidbody>();
  shells.emplace_back(shell);
  return shell;
}

MyShell* MyShellPooler::getNextShell() {
  // Handles of destroyed shells go first, because the loop below uses each pointer unchecked.
  std::erase_if(shells, [](const eng::Handle<MyShell>& s) { return !s; });
  for (const auto& h : shells)
    if (MyShell* s = h.get(); !s->object()->activeSelf()) return s;
  return allocNextShell();
}
