# A text file with Windows line ends (CR LF), for the players' zip:
#   cmake -DIN=file -DOUT=file.txt -P crlf.cmake
configure_file(${IN} ${OUT} COPYONLY NEWLINE_STYLE CRLF)
