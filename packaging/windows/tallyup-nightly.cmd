@echo off
rem tallyup's nightly run, started by the task (tallyup-task.xml, or
rem register-task.ps1). Set the board's drive folder and its DOSBox
rem configuration below. Each run appends its messages and its exit code to
rem tallyup-nightly.log beside this file.
setlocal
set "HERE=%~dp0"

rem The folder your board's DOSBox for Windows mounts as C: (it holds \vandor).
set "TALLYUP_DRIVE=C:\BBS\DRIVE_C"
rem Your board's DOSBox configuration, so that qzcomp is found on its PATH.
set "TALLYUP_DOSBOX_CONF=C:\BBS\dosbox.conf"
rem The compile step through DOSBox for Windows.
set "COMSPEC=%HERE%tallyup-dosbox.exe"
rem A compile step that did not complete makes the run fail, so the log and
rem the task's last result show it.
set "TALLYUP_STRICT=1"
rem A folder for a web page of the bulletin, written after each run.
rem set "TALLYUP_WEB_FOLDER=C:\inetpub\wwwroot\bbs"

set "LOG=%HERE%tallyup-nightly.log"
echo ==== %DATE% %TIME% tallyup started>>"%LOG%"
"%HERE%tallyup.exe" >>"%LOG%" 2>&1
set "STATUS=%ERRORLEVEL%"
echo ==== %DATE% %TIME% tallyup ended with exit code %STATUS%>>"%LOG%"
exit /b %STATUS%
