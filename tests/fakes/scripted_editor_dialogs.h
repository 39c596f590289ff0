#pragma once

// The editor's dialogs answered from a script: every message and question kept, each question
// answered by the next scripted answer (No once they run out).
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_buffer.h"

namespace vocamire::testing {

class ScriptedEditorDialogs final : public EditorDialogs {
 public:
  explicit ScriptedEditorDialogs(std::deque<bool> answers = {}) : answers_(std::move(answers)) {}

  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool Confirm(std::string_view question) override {
    questions.emplace_back(question);
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  std::vector<std::string> messages;
  std::vector<std::string> questions;

 private:
  std::deque<bool> answers_;
};

}  // namespace vocamire::testing
