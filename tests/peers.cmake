# Self-test of the loopback central server used by the client tests. It runs
# under Debian's /usr/bin/python3, which has python3-cryptography.
add_test(NAME peers_qns_server COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/peers/test_qns_server.py)
set_tests_properties(peers_qns_server PROPERTIES LABELS peers TIMEOUT 300)

# Self-test of the loopback web peer used by the job engine's tests.
add_test(NAME peers_web_peer COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/peers/test_web_peer.py)
set_tests_properties(peers_web_peer PROPERTIES LABELS peers TIMEOUT 120)

# Self-test of the loopback news peer used by the news window's tests.
add_test(NAME peers_news_peer COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/peers/test_news_peer.py)
set_tests_properties(peers_news_peer PROPERTIES LABELS peers TIMEOUT 120)
