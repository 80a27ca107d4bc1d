#pragma once

// Real widgets for the desktop tests: one QApplication for the whole test program, a main
// window over its own session, an in-memory settings store and a shutdown stand-in.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QPushButton>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "app/tavrin_view.h"
#include "core/session.h"
#include "platform/settings_store.h"
#include "platform/system_shutdown.h"
#include "support/temp_dir.h"

namespace tavrin::test {

class RecordingShutdown : public SystemShutdown {
 public:
  ShutdownResult RequestPowerOff() override {
    ++calls;
    return answer;
  }
  int calls = 0;
  ShutdownResult answer{true, ""};
};

// Runs `act` on the next modal window that opens (a dialog or a message box), then returns.
inline void OnNextModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

// Answers every dialog and message box that opens with its default (OK, Next) while it lives,
// and keeps the title and text of each.
class AcceptEverything {
 public:
  // `onOpen` sees each window before it is answered (to take its picture, say).
  explicit AcceptEverything(std::function<void(QWidget*)> onOpen = {}) : onOpen_(std::move(onOpen)) {
    timer_.setInterval(15);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      seen.push_back(w->windowTitle());
      if (onOpen_) onOpen_(w);
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        seen.back() += ": " + box->text();
        if (QAbstractButton* def = box->defaultButton()) {
          def->click();
        } else if (!box->buttons().isEmpty()) {
          box->buttons().first()->click();
        } else {
          box->accept();
        }
      } else if (auto* d = qobject_cast<QDialog*>(w)) {
        d->accept();
      }
    });
    timer_.start();
  }
  std::vector<QString> seen;

 private:
  std::function<void(QWidget*)> onOpen_;
  QTimer timer_;
};

struct AppWindow {
  explicit AppWindow(bool japaneseMenus = false) : session(MakeSession()) {
    session->workingFolder = folder.path();  // diagnostic files of the commands
    frame = std::make_unique<CMainFrame>(*session, store, shutdown, japaneseMenus);
  }
  Session& s() { return *session; }
  CTavrinView& view() { return frame->view(); }

  TempDir folder;
  std::unique_ptr<Session> session;
  MemorySettingsStore store;
  RecordingShutdown shutdown;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace tavrin::test
