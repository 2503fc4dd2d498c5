#include "actions/commands.h"

#include "common/utf8.h"

namespace yaro {
namespace {

Command powershell(const std::string& script) {
  return {"powershell", {"-NoProfile", "-NonInteractive", "-Command", script}};
}

// One press of a media key through the scripting shell's key sender (a virtual-key code).
Command mediaKey(int code) {
  return powershell("(New-Object -ComObject WScript.Shell).SendKeys([char]" + std::to_string(code) +
                    ")");
}

}  // namespace

const std::string& screenshotScript() {
  // No double quotes: PowerShell's own command-line splitter would strip them.
  static const std::string script =
      "Add-Type -AssemblyName System.Windows.Forms; "
      "Add-Type -AssemblyName System.Drawing; "
      "$b = [System.Windows.Forms.Screen]::PrimaryScreen.Bounds; "
      "$bmp = New-Object System.Drawing.Bitmap $b.Width, $b.Height; "
      "$g = [System.Drawing.Graphics]::FromImage($bmp); "
      "$g.CopyFromScreen($b.Location, [System.Drawing.Point]::Empty, $b.Size); "
      "$p = Join-Path $env:USERPROFILE ('Pictures\\Yaro-' + (Get-Date -Format 'yyyyMMdd-HHmmss') "
      "+ '.png'); "
      "$bmp.Save($p, [System.Drawing.Imaging.ImageFormat]::Png); "
      "$g.Dispose(); $bmp.Dispose(); "
      "Write-Output $p";
  return script;
}

bool screenshotSaved(const std::string& error, const std::string& output) {
  const std::string out = utf8::trim(output);
  return error.empty() && out.size() >= 4 && out.compare(out.size() - 4, 4, ".png") == 0;
}

std::optional<Command> actionCommand(const std::string& kind, const std::string& arg,
                                     const std::string& folder) {
  if (kind == "url") return Command{"rundll32", {"url.dll,FileProtocolHandler", arg}};
  if (kind == "folder") return Command{"explorer.exe", {folder}};
  if (kind == "lock") return Command{"rundll32.exe", {"user32.dll,LockWorkStation"}};
  if (kind == "mute") return mediaKey(173);
  if (kind == "volume_down") return mediaKey(174);
  if (kind == "volume_up") return mediaKey(175);
  if (kind == "screenshot") return powershell(screenshotScript());
  if (kind == "restart") return Command{"shutdown", {"/r", "/t", "5"}};
  if (kind == "shutdown") return Command{"shutdown", {"/s", "/t", "5"}};
  return std::nullopt;
}

Command shellStartCommand(const std::string& target) {
  // The empty argument is the window title that "start" takes from its first quoted argument.
  return {"cmd", {"/c", "start", "", target}};
}

Command packagedAppCommand(const std::string& appId) {
  return {"explorer.exe", {"shell:AppsFolder\\" + appId}};
}

Command startAppsCommand() { return powershell("Get-StartApps | ConvertTo-Json -Compress"); }

}  // namespace yaro
