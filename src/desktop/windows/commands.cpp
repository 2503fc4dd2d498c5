#include "desktop/windows/commands.h"

#include <boost/beast/core/detail/base64.hpp>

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

std::string base64Utf16(const std::string& utf8Text) {
  std::string units;
  std::size_t pos = 0;
  auto put = [&](char32_t u) {
    units += static_cast<char>(u & 0xFF);
    units += static_cast<char>((u >> 8) & 0xFF);
  };
  while (pos < utf8Text.size()) {
    const char32_t cp = utf8::decode(utf8Text, pos);
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  namespace b64 = boost::beast::detail::base64;
  std::string out(b64::encoded_size(units.size()), '\0');
  out.resize(b64::encode(out.data(), units.data(), units.size()));
  return out;
}

std::string screenshotScript(const std::string& path) {
  // No double quotes: PowerShell's own command-line splitter would strip them. The process is
  // made DPI-aware first, or a scaled display reports its bounds in scaled units while
  // CopyFromScreen copies physical pixels. Any error stops the script with a non-zero status.
  return "$ErrorActionPreference = 'Stop'; "
         "Add-Type -Namespace Yaro -Name Dpi -MemberDefinition "
         "'[DllImport(''user32.dll'')] public static extern bool SetProcessDPIAware();'; "
         "[void][Yaro.Dpi]::SetProcessDPIAware(); "
         "Add-Type -AssemblyName System.Windows.Forms; "
         "Add-Type -AssemblyName System.Drawing; "
         "$p = [System.Text.Encoding]::Unicode.GetString([System.Convert]::FromBase64String('" +
         base64Utf16(path) +
         "')); "
         "$b = [System.Windows.Forms.Screen]::PrimaryScreen.Bounds; "
         "$bmp = New-Object System.Drawing.Bitmap $b.Width, $b.Height; "
         "$g = [System.Drawing.Graphics]::FromImage($bmp); "
         "try { $g.CopyFromScreen($b.Location, [System.Drawing.Point]::Empty, $b.Size); "
         "$bmp.Save($p, [System.Drawing.Imaging.ImageFormat]::Png) } "
         "finally { $g.Dispose(); $bmp.Dispose() }; "
         "$f = Get-Item -LiteralPath $p; "
         "if ($f.Length -gt 0) { Write-Output $p } else { exit 1 }";
}

Command screenshotCommand(const std::string& path) { return powershell(screenshotScript(path)); }

bool screenshotSaved(const platform::RunOutput& run) {
  const std::string out = utf8::trim(run.text);
  return run.status.ok() && out.size() >= 4 && out.compare(out.size() - 4, 4, ".png") == 0;
}

std::optional<Command> actionCommand(ActionKind kind, const std::string& target) {
  switch (kind) {
    case ActionKind::url:
      return Command{"rundll32", {"url.dll,FileProtocolHandler", target}, true};
    case ActionKind::folder:
      return Command{"explorer.exe", {target}, true};
    case ActionKind::lock:
      return Command{"rundll32.exe", {"user32.dll,LockWorkStation"}, true};
    case ActionKind::mute:
      return mediaKey(173);
    case ActionKind::volumeDown:
      return mediaKey(174);
    case ActionKind::volumeUp:
      return mediaKey(175);
    // Without /f and with no delay of its own, Windows asks about unsaved work.
    case ActionKind::restart:
      return Command{"shutdown", {"/r", "/t", "0"}};
    case ActionKind::shutdown:
      return Command{"shutdown", {"/s", "/t", "0"}};
    case ActionKind::app:
    case ActionKind::file:
    case ActionKind::openPath:
    case ActionKind::screenshot:
      break;
  }
  return std::nullopt;
}

std::string cmdQuote(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '\r' || c == '\n') continue;
    // "%cd:~,%" is an empty piece of a variable that is always set: the "%" before it stays.
    if (c == '%')
      out += "%%cd:~,%";
    else
      out += c;
  }
  return out + "\"";
}

Command shellStartCommand(const std::string& target) {
  // /d: no AutoRun command of the registry runs first; /v:off: "!" is plain text. The empty
  // argument is the window title that "start" takes from its first quoted argument.
  return {"cmd", {"/d", "/v:off", "/c", "start", "\"\"", cmdQuote(target)}};
}

Command packagedAppCommand(const std::string& appId) {
  return {"explorer.exe", {"shell:AppsFolder\\" + appId}, true};
}

Command startAppsCommand() {
  // The pipe would otherwise carry the console's legacy code page; UTF-8 without a byte order
  // mark.
  return powershell(
      "[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false; "
      "Get-StartApps | ConvertTo-Json -Compress");
}

}  // namespace yaro
