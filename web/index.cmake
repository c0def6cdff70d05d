# The page's index.html from web/index.html: the approved Zapis.txt's
# SHA-256 sum, the project's version and the README's address put in, each
# as text for HTML.
#   cmake -DIN=... -DOUT=... -DAPPROVED=... -DVERSION=... -DREADME=... -P index.cmake
function(html_text variable value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
file(SHA256 ${APPROVED} REFERENCE_SHA256)
html_text(RODHEAT_VERSION "${VERSION}")
html_text(RODHEAT_README "${README}")
configure_file(${IN} ${OUT} @ONLY)
