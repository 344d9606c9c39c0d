# Registers the nightly task of tallyup-task.xml with PowerShell, the other
# way to schtasks /Create: tallyup-nightly.cmd every night at 04:30, as the
# user who runs this script, while that user is logged on.
#   powershell -ExecutionPolicy Bypass -File C:\tallyup\register-task.ps1
# -Folder names where the zip was unpacked (default: this script's folder);
# -User and -Password let it run while nobody is logged on.
param(
  [string]$Folder = $PSScriptRoot,
  [string]$User,
  [string]$Password
)
$ErrorActionPreference = 'Stop'
$launcher = Join-Path $Folder 'tallyup-nightly.cmd'
if (-not (Test-Path -LiteralPath $launcher)) {
  throw "no tallyup-nightly.cmd in $Folder"
}
$action = New-ScheduledTaskAction -Execute $launcher -WorkingDirectory $Folder
$trigger = New-ScheduledTaskTrigger -Daily -At '04:30'
$settings = New-ScheduledTaskSettingsSet -MultipleInstances IgnoreNew -StartWhenAvailable `
  -AllowStartIfOnBatteries -DontStopIfGoingOnBatteries -ExecutionTimeLimit (New-TimeSpan -Minutes 15)
$task = @{
  TaskName = 'tallyup'
  Description = "tallyup: the board's statistics bulletins, every night at 04:30"
  Action = $action
  Trigger = $trigger
  Settings = $settings
  Force = $true
}
if ($User) {
  Register-ScheduledTask @task -User $User -Password $Password -RunLevel Limited | Out-Null
} else {
  Register-ScheduledTask @task -RunLevel Limited | Out-Null
}
Write-Output "Registered the task tallyup: $launcher every night at 04:30"
