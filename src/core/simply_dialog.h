#pragma once
// The game's one message box: a title, a text and either no answer buttons
// or Yes and No. Callers open it through System_SimplyDialog's statics; the
// dialog of "Additive_SimplyDialog" registers itself as the panel when it is
// created, and until it has, opening does nothing.

#include <memory>
#include <string>

enum class SimplyDialogType { Bad = 0, MessageBox = 1, YesNo = 2 };

// Hears the answer to a question (a message box only closes).
class ISimplyDialogListener {
 public:
  virtual ~ISimplyDialogListener() = default;
  virtual void onPressedYes() = 0;
  virtual void onPressedNo() = 0;
};

// The registered dialog: an open dialog is overwritten, there is no queue.
class ISimplyDialogPanel {
 public:
  virtual ~ISimplyDialogPanel() = default;
  virtual void Open(SimplyDialogType type, const std::string& title, const std::string& content, bool bCalledFromServer,
                    std::shared_ptr<ISimplyDialogListener> list) = 0;
};
