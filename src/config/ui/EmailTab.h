#pragma once

class ConfigWindow;
class EmailTest;

// The Email Alarm tab's keys and its Test button.
class EmailTab {
 public:
  EmailTab(ConfigWindow& window, EmailTest& test);
};
