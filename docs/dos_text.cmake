# cmake -DIN=source -DOUT=target -P dos_text.cmake
# Writes a text file with DOS line ends (CR LF), whatever ends its lines had.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "[ \t\n]+$" "\n" text "${text}")   # no blank lines at the end
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.new" "${text}")
file(RENAME "${OUT}.new" "${OUT}")
