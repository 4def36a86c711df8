@echo off
rem Quillerby's demo: the demo shop on this PC (127.0.0.1) and the program on a fresh embedded database in a
rem folder of its own under %TEMP%, already connected to the shop. The user's own config.ini and database are
rem not touched. Closing the program ends the demo shop too.
setlocal EnableExtensions
set "BIN=%~dp0"
set "WORK=%TEMP%\Quillerby demo"
set "KEY=ck_demo_2f7d41c0a9b35e68"
set "SECRET=cs_demo_8e1b57d93c264af0"
set "PORT=18931"
if exist "%WORK%" rmdir /s /q "%WORK%"
mkdir "%WORK%\Documents"

echo Starting the demo shop on http://127.0.0.1:%PORT% ...
start "Quillerby demo shop" /min "%BIN%quillerby-demo-shop.exe" --port %PORT% --key %KEY% --secret %SECRET% --orders 3000 --products 300 --seed 20261211

rem The program reads its per-user folder from APPDATA: the demo's own.
set "APPDATA=%WORK%\config"
set "QHOME=%WORK%\config\brantlow"
"%BIN%quillerby-cli.exe" --home "%QHOME%" --documents "%WORK%\Documents" setup --engine sqlite || goto failed
rem Searches for SQL Servers stay on this PC.
>>"%QHOME%\config.ini" echo ServerBrowseAddress=127.0.0.1

rem The shop needs a moment to start: the store test is tried for up to 20 seconds.
set /a tries=0
:trystore
"%BIN%quillerby-cli.exe" --home "%QHOME%" store-test --url http://127.0.0.1:%PORT% --key %KEY% --secret %SECRET% >nul 2>&1 && goto ready
set /a tries+=1
if %tries% geq 20 goto failed
ping -n 2 127.0.0.1 >nul
goto trystore

:ready
echo Per-user folder of the demo: %QHOME%
"%BIN%quillerby.exe"
taskkill /f /im quillerby-demo-shop.exe >nul 2>&1
exit /b 0

:failed
echo The demo could not be started (is port %PORT% in use?).
taskkill /f /im quillerby-demo-shop.exe >nul 2>&1
pause
exit /b 1
